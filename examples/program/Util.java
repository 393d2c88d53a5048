// Util.java: two marked methods, farewell first: converted alone, greet would get
// the second name here and the first one in Main.java.
package program;

public class Util {
	static String $farewell() {
		return "‚³‚æ‚¤‚È‚ç";
	}

	static String $greet() {
		Counter.$calls++;
		return "‚±‚ñ‚É‚¿‚Í";
	}

	static void $explode(String why) {
		Counter.$fail(why);
	}
}
