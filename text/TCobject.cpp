// text/TCobject.cpp: the named base of the tool's texts.
#include "text/TCobject.h"

TCobject::~TCobject() = default;
