// Greeting.java: 例とは別の小さなプログラム。二つを変換するビルドで、
// ヘッダーを一つ触ると、それを読む変換だけがやり直されることを確かめる。
// パッケージ名はフォルダー名と同じにして、出力の置き場所と合わせる。
#pragma reserve _
#include "greeting.h"

package extra;

public class Greeting {
	static String $line(int n) {
		return GREETING + " (" + n + "/" + REPEAT + ")";
	}

	// 引数があると失敗する。そのスタックトレースをソースに戻して読めるように。
	static void $fail(String why) {
		throw new IllegalStateException(why);
	}

	public static void main(String[] args) {
		if (args.length > 0) $fail(args[0]);
		for (int @i = 1; @i <= REPEAT; @i++) {
			System.out.println($line(@i));
		}
	}
}
