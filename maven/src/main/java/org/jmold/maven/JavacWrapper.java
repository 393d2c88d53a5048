// JavacWrapper.java: the javac that the compiler plugin runs for a project with
// jmold sources: a shell script that runs javac through jmold-tag trace, so that
// its errors name the source files and lines, the compiler plugin reports them
// so, and javac's exit status still fails the build.
package org.jmold.maven;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.attribute.PosixFilePermissions;

final class JavacWrapper {
  private JavacWrapper() {}

  /**
   * The script's text. Every path is quoted for the shell, so no byte of a path can
   * become a word or a command of its own.
   */
  static String script(Path jmoldTag, Path listFile, String javac) {
    return "#!/bin/sh\n"
        + "# Made by jmold-maven-plugin: javac through jmold-tag trace, so that javac's\n"
        + "# errors name the jmold sources.\n"
        + "exec " + quote(jmoldTag.toString()) + " trace --list " + quote(listFile.toString())
        + " -- " + quote(javac) + " \"$@\"\n";
  }

  /** Text the shell reads as one word holding exactly these characters. */
  static String quote(String text) {
    return "'" + text.replace("'", "'\\''") + "'";
  }

  /** Writes the script (when it changed) and makes it executable. */
  static void write(Path wrapper, String script) throws IOException {
    StateFiles.writeIfChanged(wrapper, script.getBytes(FileNames.charset()));
    Files.setPosixFilePermissions(wrapper, PosixFilePermissions.fromString("rwxr-xr-x"));
  }
}
