// TagFile.java: the files a converted file was made from, read from its tag file.
// Each tag line is a file name, a tab and a line number, so the bytes before a
// line's last tab name a file: the source first, then every file it included.
package org.jmold.maven;

import java.io.IOException;
import java.nio.charset.Charset;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.LinkedHashSet;
import java.util.List;
import java.util.Set;

final class TagFile {
  private TagFile() {}

  /**
   * The files the tag file names, each once, in the order they first appear. A
   * relative name is taken from the folder the build ran jmold in, which the
   * plugin never uses: it gives jmold absolute names.
   */
  static List<Path> inputs(Path tagFile) throws IOException {
    byte[] bytes = Files.readAllBytes(tagFile);
    Charset names = FileNames.charset();
    Set<String> seen = new LinkedHashSet<>();
    int start = 0;
    while (start < bytes.length) {
      int end = start;
      int tab = -1;
      while (end < bytes.length && bytes[end] != '\n') {
        if (bytes[end] == '\t') tab = end;
        ++end;
      }
      if (tab > start) seen.add(new String(bytes, start, tab - start, names));
      start = end + 1;
    }
    List<Path> files = new ArrayList<>();
    for (String name : seen) files.add(Paths.get(name));
    return files;
  }
}
