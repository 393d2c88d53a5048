// dice.h : Œˆ‚Ü‚Á‚½‡‚É–Ú‚ðo‚·‚³‚¢‚±‚ë (üŒ`‡“¯–@)
	static final class Dice {
		private long @seed;

		Dice(long seed) {
			@seed = seed;
		}

		/* 0 ‚©‚ç sides - 1 ‚Ü‚Å‚Ì–Ú‚ð•Ô‚· */
		int $next(int sides) {
			@seed = (@seed * 1103515245L + 12345L) & 0x7fffffffL;
			int face = (int) ((@seed >> 16) % sides);
			DBG("‚³‚¢‚±‚ë " + sides + " –Ê‚Å " + face);
			return face;
		}
	}
