#include sub.h
#include <a.h
#include < a . h >
#include ""
#include
