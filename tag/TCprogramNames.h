// tag/TCprogramNames.h: the names of one program. Every source of a program is
// converted on its own; this gathers, per name space, each marked name with its
// uses in all sources and every name reserved in any of them, and gives each
// marked name the generated name every source is to use.
#ifndef JMOLD_TAG_TCPROGRAMNAMES_H
#define JMOLD_TAG_TCPROGRAMNAMES_H

#include <cstdint>
#include <string>
#include <vector>

#include "rename/TCrenameTable.h"
#include "text/TCnameStore.h"

class TCprogramNames {
 public:
  // Adds what the two tables of one converted source hold.
  void add(const TCrenameTable& functions, const TCrenameTable& variables);
  // The names file: in each name space the names in order of descending uses (ties
  // in code order) take the generator's names one after another, skipping every
  // name reserved in any source, so the most used names get the shortest. The
  // bytes depend only on what was added, not on the order it was added in.
  std::string format() const;

 private:
  // Names as keys (text/TCnameKey.h) in name stores, whose lookups stay cheap
  // whatever names a source holds.
  struct Space {
    TCnameStore names;
    std::vector<uint64_t> uses;  // by the number of the name in names
    TCnameStore reserved;
    void add(const TCrenameTable& table);
    // The entries ascending by source, each with its assigned name; the new names
    // are kept in *text, which must outlive the entries.
    std::vector<TCrenameEntry> assign(std::string* text) const;
  };
  Space functions_;
  Space variables_;
};

#endif  // JMOLD_TAG_TCPROGRAMNAMES_H
