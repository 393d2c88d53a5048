#ifndef ONCE
#define ONCE
#include "Main.java"
#endif
class Main {}
