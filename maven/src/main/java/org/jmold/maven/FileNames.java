// FileNames.java: file names as the bytes the tools read and write. jmold writes a
// source's name into its tag file as it was given, and jmold-tag reads the names
// of a list file as bytes, so both sides use the JVM's own character set for file
// names, the one it passes paths to the system in.
package org.jmold.maven;

import java.nio.charset.Charset;
import java.nio.file.Path;

final class FileNames {
  private FileNames() {}

  /** The character set the JVM turns file names into bytes with. */
  static Charset charset() {
    String name = System.getProperty("sun.jnu.encoding");
    try {
      return name != null ? Charset.forName(name) : Charset.defaultCharset();
    } catch (IllegalArgumentException unknown) {
      return Charset.defaultCharset();
    }
  }

  /** The path below base with '/' between its folders, as the build's messages show it. */
  static String relative(Path base, Path file) {
    return base.relativize(file).toString().replace(java.io.File.separatorChar, '/');
  }

  /** file with its last extension (if any) replaced by extension (".tag"). */
  static Path withExtension(Path file, String extension) {
    String name = file.getFileName().toString();
    int dot = name.lastIndexOf('.');
    return file.resolveSibling((dot > 0 ? name.substring(0, dot) : name) + extension);
  }
}
