// Main.java: 例のプログラムの入口。Util.java と合わせて一つのプログラムで、
// 名前ファイルが両方の $ 名に同じ名前を付ける。DEBUG で回数も表示する。
#include "inc/title.h"
package app;

public class Main {
	public static void main(String[] args) {
		System.out.println(Util.$banner(TITLE));
#ifdef DEBUG
		System.out.println("[デバッグ] 呼び出し " + Util.$calls() + " 回");
#endif
	}
}
