// Util.java: Main.java ‚ªŒÄ‚ÔŠÖ”B@count ‚ÍŒÄ‚Î‚ê‚½‰ñ”B
package app;

class Util {
	static int @count;

	static String $banner(String title) {
		@count++;
		return "=== " + title + " ===";
	}

	static int $calls() {
		return @count;
	}
}
