// engine/TCrunSetup.cpp: switch texts into the macro table and the rename tables.
#include "engine/TCrunSetup.h"

#include "rename/TCrenameTable.h"
#include "text/TCdefTable.h"
#include "text/TCstring.h"

void TCrunSetup::define(const char* text, TCdefTable* macros) {
  if (!*text) return;
  TCstring name, value;
  const char* p = text;
  // "A=B=C" gives the name A and the value B=C, as only the first "=" ends this loop.
  for (; *p && *p != '='; ++p) name.append(static_cast<unsigned char>(*p));
  if (*p == '=') {
    for (++p; *p; ++p) value.append(static_cast<unsigned char>(*p));
  }
  macros->add(&name, nullptr, &value);
}

void TCrunSetup::reserve(const char* text, TCrenameTable* functions, TCrenameTable* variables) {
  TCstring name;
  // The cast keeps byte 0x96 as code 0x96; where plain char is signed, it would turn negative and
  // widen to another code.
  for (const char* p = text; *p; ++p) name.append(static_cast<unsigned char>(*p));
  functions->reserve(&name);
  variables->reserve(&name);
}
