#pragma modern
#define K ""
#define P(a) a
#define N 1
class A { @Override @interface Q {} @a.b.C(x) List<@NonNull String> l;
  int my$count = N$x + P(v)$y + K;
  /** the cipher's key {@link Foo} // not */ int $ren = 1;
  char c = '\\'; String d = "C:\\"; String e = "\u0041\t";
  String t = """
      # not // a @x $y "odd
      \"""
      """; enum Color { RED, GREEN { int f() { return 1; } } }
  enum { A, B = 5 }; int z = A + P(1)P(2)$w + $f(1);
#ifdef NO
  """
#endif
  """
#endif
  1$
2$$ –¼$x ¶$y /* /* */ done */
  String s = K"x
" + K;
}
