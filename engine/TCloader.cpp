// engine/TCloader.cpp: loading included files from the file system.
#include "engine/TCloader.h"

#include "text/TCobjText.h"

TCloader::~TCloader() = default;

int TCloader::load(TCobjText* text, const char* path) { return text->load(path); }
