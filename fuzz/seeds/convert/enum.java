#define BASE 16
enum { A, B = 5, C };
enum {
  D = BASE,
  E,
#ifdef NO
  F,
#endif
  G = -1,
  H = 0x7fffffff,
  I,
};
enum Color { RED, GREEN, BLUE };
int x = A + B + C + D + E + G + H + I + RED;
enum ;
