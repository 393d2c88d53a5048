#define ON
#ifdef ON
  a();
#ifndef ON
  b();
#else
  c();
#endif
#else
  d();
#endif
#endif
#else
#if 0
#elif 1
x
#ifdef OFF
#include "a.h"
#define HIDDEN 1
#ifdef ON
#else
#endif
#ifndef ON
open
