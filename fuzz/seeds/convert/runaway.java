#define A A A
#define B(x) B(x) B(x)
A
B(1)
