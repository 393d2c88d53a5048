// greeting.h: Greeting.java ‚Ì•¶‚Æ‰ñ”B‰ñ”‚Í -dREPEAT=n ‚Å•Ï‚¦‚ç‚ê‚éB
#define GREETING "‚±‚ñ‚É‚¿‚ÍAjmold"
#ifndef REPEAT
#define REPEAT 1
#endif
