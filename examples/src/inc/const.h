// const.h : ゲーム全体の定数とマクロ

#define TITLE		"洞窟の冒険"
#define VERSION_TEXT	"1.2"

#ifndef DEBUG
#define BUILD_NAME	"製品版"
#else
#define BUILD_NAME	"デバッグ版"
#endif

#define MAX_HP		20
#define START_GOLD	5
#define DICE_SEED	12345
#define SWORD_BONUS	3
#define SCORE_PER_GOLD	10
#define TREASURE_BONUS	100
#define NO_EXIT		(-1)

/* 値を下限と上限の間に収める (引数は何度も評価される) */
#define CLAMP(pVal, pLow, pHigh) ((pVal) < (pLow) ? (pLow) : (pVal) > (pHigh) ? (pHigh) : (pVal))
/* 持ち物 pItem を持っているか */
#define HAS_ITEM(pBag, pItem) (((pBag) & (pItem)) != 0)

#ifdef DEBUG
// デバッグ版では途中経過を表示する。行末の円記号で次の行へ続く。
#define DBG(pText) \
		System.out.println("  [デバッグ] " + \
			(pText))
#else
// 製品版では何も出力しない
#define DBG(pText)
#endif

/* 部屋の番号 */
enum {
	ROOM_GATE,	// 入口
	ROOM_HALL,
	ROOM_CAVE,
	ROOM_LAKE,
	ROOM_VAULT,
	ROOM_COUNT
};

/* 方角 (北, 東, 南, 西) */
enum { DIR_NORTH, DIR_EAST, DIR_SOUTH, DIR_WEST };

/* 持ち物はビットの組合せで持つ */
enum {
	ITEM_NONE = 0,
	ITEM_LAMP = 0x01,
	ITEM_KEY = 0x02,
	ITEM_SWORD = 0x04,
	ITEM_GEM = 0x08
};

/* 怪物の番号 */
enum { MON_NONE, MON_BAT, MON_TROLL };
