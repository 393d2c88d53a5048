#define WIDTH 640
#define AREA(w, h) ((w) * (h))
#define EMPTY
#define LONG(a) a + \
   a + \
   a
#define SELF SELF + 1
#define PING PONG
#define PONG PING
#define NOARGS() 7
#define WIDTH 800
int a = AREA(WIDTH, 2) + LONG(1) + NOARGS() + EMPTY 0;
int b = SELF + PING;
#undefine WIDTH
int c = WIDTH;
int d = AREA(1);
