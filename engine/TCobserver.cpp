// engine/TCobserver.cpp: the observer's destructor, out of line.
#include "engine/TCobserver.h"

TCobserver::~TCobserver() = default;
