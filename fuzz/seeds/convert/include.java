package game;
before #include "a.h" after
#include <sub/b.h>
#include "..\lib\util.java"
#include "defs.h"
#include "x.inc"
#include "guard.h"
#include "guard.h"
#include "empty.h"
#include "f.h"
#include </opt/inc/c.txt>
int z = SQ(A_H) + GREEN + X + Z;
#include "missing.h"
