// Main.java : 小さなテキストアドベンチャー「洞窟の冒険」
// jmold で変換してから javac でコンパイルする。入力は読まず、毎回同じ結果になる。

// 生成される名前の最初は _ だが、Java 9 からは識別子に使えないので予約しておく。
#pragma reserve _
// 総称メソッドの型引数 T と重ならないようにする。
#pragma reserve T

#include "inc/const.h"

/*
 * 決められた手順で洞窟を探検し、宝石を手に入れれば成功。
 * 印の付いた名前 (ドルとアット) は変換で短い名前に置き換わる。
 */
public class Main {
	#include "inc\world.h"

	// 主人公の状態
	private int @hp = MAX_HP;
	private int @gold = START_GOLD;
	private int @bag = ITEM_NONE;
	private int @room = ROOM_GATE;
	private int @turn = 0;
	private boolean @won = false;
	private final boolean[] @beaten = new boolean[ROOM_COUNT];
	private final Dice @dice = new Dice(DICE_SEED);

	/* 自動で進める手順 */
	private static final String[] $script = {
		"北", "取る", "北", "東", "取る", "西", "西",
		"取る", "南", "踊る", "東", "北", "取る"
	};

	public static void main(String[] args) {
		System.out.println("=== " + TITLE + " 版 " + VERSION_TEXT + " (" + BUILD_NAME + ") ===");
#ifdef DEBUG
		System.out.println("  [デバッグ] 乱数の種 " + DICE_SEED);
#endif
		new Main().$play();
	}

	/* 手順を一つずつ実行し、最後に結果を表示する */
	void $play() {
		$describe();
		for (String command : $script) {
			if (@won || @hp <= 0) {
				break;
			}
			@turn++;
			System.out.println("[" + @turn + "] > " + command);
			$run(command);
		}
		$report();
	}

	/* 命令を一つ実行する */
	void $run(String command) {
		if (command.equals("北")) {
			$move(DIR_NORTH);
		} else if (command.equals("東")) {
			$move(DIR_EAST);
		} else if (command.equals("南")) {
			$move(DIR_SOUTH);
		} else if (command.equals("西")) {
			$move(DIR_WEST);
		} else if (command.equals("取る")) {
			$take();
		} else {
			System.out.println("その命令は分からない。");
		}
	}

	/* 方角 dir へ進む。怪物がいれば戦いになる */
	void $move(int dir) {
		int target = @exits[@room][dir];
		if (target == NO_EXIT) {
			System.out.println("そちらには進めない。");
			return;
		}
		if (target == ROOM_VAULT && !HAS_ITEM(@bag, ITEM_KEY)) {
			System.out.println("扉に鍵がかかっている。");
			return;
		}
		DBG("移動 " + @room + " -> " + target);
		@room = target;
		$describe();
		if (@roomMonster[@room] != MON_NONE && !@beaten[@room]) {
			$fight(@roomMonster[@room]);
		}
	}

	/* 今いる部屋の様子 */
	void $describe() {
		System.out.println($safeGet(@roomName, @room) + "にいる。");
		int item = @roomItem[@room];
		if (item == ITEM_NONE || HAS_ITEM(@bag, item)) {
			return;
		}
		if (@room == ROOM_CAVE && !HAS_ITEM(@bag, ITEM_LAMP)) {
			System.out.println("暗くて何も見えない。");
			return;
		}
		System.out.println($itemName(item) + "が落ちている。");
	}

	/* 部屋にある物を拾う */
	void $take() {
		int item = @roomItem[@room];
		if (item == ITEM_NONE || HAS_ITEM(@bag, item)
				|| (@room == ROOM_CAVE && !HAS_ITEM(@bag, ITEM_LAMP))) {
			System.out.println("拾える物はない。");
			return;
		}
		@bag |= item;
		System.out.println($itemName(item) + "を手に入れた。");
		DBG("持ち物 " + @bag);
		if (item == ITEM_GEM) {
			@won = true;
		}
	}

	/* 怪物と戦う。どちらかが倒れるまで続く */
	void $fight(int monster) {
		int life = @monsterLife[monster];
		String name = @monsterName[monster];
		System.out.println(name + "が襲ってきた!");
		while (life > 0 && @hp > 0) {
			int hit = @dice.$next(6) + 1;
			if (HAS_ITEM(@bag, ITEM_SWORD)) {
				hit += SWORD_BONUS;
			}
			life -= hit;
			System.out.println("  " + name + "に " + hit + " の傷を与えた。");
			if (life <= 0) {
				break;
			}
			int bite = @dice.$next(@monsterPower[monster]) + 1;
			@hp = CLAMP(@hp - bite, 0, MAX_HP);
			System.out.println("  " + bite + " の傷を受けた。体力 " + @hp);
		}
		if (@hp > 0) {
			System.out.println(name + "を倒した。");
			@beaten[@room] = true;
			@gold += @monsterGold[monster];
		}
	}

	/* 得点 = 所持金 x 10 + 体力、宝石を持ち帰れば さらに加点 */
	void $report() {
		int score = @gold * SCORE_PER_GOLD + @hp;
		if (@won) {
			score += TREASURE_BONUS;
			System.out.println("宝石を持ち帰った! 得点 " + score);
		} else {
			System.out.println("冒険は失敗した。得点 " + score);
		}
#ifdef DEBUG
		System.out.println("  [デバッグ] 手数 " + @turn + " 持ち物 " + @bag + " 所持金 " + @gold);
#endif
	}

	/* 持ち物の名前 */
	static String $itemName(int item) {
		switch (item) {
		case ITEM_LAMP:
			return "ランプ";
		case ITEM_KEY:
			return "鍵";
		case ITEM_SWORD:
			return "剣";
		default:
			return "宝石";
		}
	}

	/* 範囲外なら null を返す配列の読み出し */
	static <T> T $safeGet(T[] list, int index) {
		return index >= 0 && index < list.length ? list[index] : null;
	}
}
