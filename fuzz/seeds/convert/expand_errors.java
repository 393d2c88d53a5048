#define F(x, y) x y
int e = F(1, 2, 3);
int f = F;
int g = F("(", ')') F( (1), 2 );
int h = F(1,
