// world.h : 洞窟の地図と怪物の表。Main クラスの中に取り込まれる。
#include "..\lib\dice.h"

	/* 部屋の名前 */
	static final String[] @roomName = {
		"入口の門",
		"大広間",
		"暗い洞窟",
		"地底湖",
		"宝物庫"
	};

	/* 各部屋の出口 (北, 東, 南, 西) */
	static final int[][] @exits = {
		{ ROOM_HALL, NO_EXIT, NO_EXIT, NO_EXIT },		// 入口の門
		{ ROOM_VAULT, ROOM_CAVE, ROOM_GATE, ROOM_LAKE },	// 大広間
		{ NO_EXIT, NO_EXIT, NO_EXIT, ROOM_HALL },		// 暗い洞窟
		{ NO_EXIT, ROOM_HALL, NO_EXIT, NO_EXIT },		// 地底湖
		{ NO_EXIT, NO_EXIT, ROOM_HALL, NO_EXIT }		// 宝物庫
	};

	/* 部屋に落ちている物と住んでいる怪物 */
	static final int[] @roomItem = { ITEM_NONE, ITEM_LAMP, ITEM_SWORD, ITEM_KEY, ITEM_GEM };
	static final int[] @roomMonster = { MON_NONE, MON_NONE, MON_BAT, MON_TROLL, MON_NONE };

	/* 怪物ごとの名前、体力、攻撃の強さ、落とすお金 */
	static final String[] @monsterName = { "", "大コウモリ", "トロル" };
	static final int[] @monsterLife = { 0, 4, 9 };
	static final int[] @monsterPower = { 1, 2, 4 };
	static final int[] @monsterGold = { 0, 3, 12 };
