#define N 5
#define E
#define F(a) [a+N]
#define G(a,b) F(a)F(b)
#define H(x) (x +\
 x)
#define J(a) a)E
#define K(a) G
#define C G(7, 8)
#ifdef N
int a = G(1,2); int b = G(F(3),N); int c = H(4); J(1)y; K(1)(2, 3); C;
int a = G(1,2); int b = G(F(3),N); int c = H(4); J(1)y; K(1)(2, 3); C;
F(")") F(/*)*/1) F('(') F($v) F(@w) F(#) F(/) F(a/)/ x F(\x82\xa0) G(1, F(2)
#else
F(0)
#endif
F(1)F(2)0 F( 1 ) F(,) G(1) G(1,2,3)
int x = G(‚ , ±);
F(‚
