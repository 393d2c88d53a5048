// greeting.h: Greeting.java ‚Ì•¶‚Æ‰ñ”B-dGREETING="..." ‚Æ -dREPEAT=n ‚Å•Ï‚¦‚ç‚ê‚éB
#ifndef GREETING
#define GREETING "‚±‚ñ‚É‚¿‚ÍAjmold"
#endif
#ifndef REPEAT
#define REPEAT 1
#endif
