// Conversion.java: one source of the program and the files jmold makes from it:
// the converted file at the same path below the output folder, its tag file and
// its map file beside it (Main.java gives Main.java, Main.tag and Main.map).
package org.jmold.maven;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.nio.file.attribute.FileTime;

final class Conversion {
  final Path source;
  final Path output;
  final Path tag;
  final Path map;
  /** The source's path below the source folder, '/' between folders. */
  final String relative;

  Conversion(Path sourceDirectory, Path source, Path outputDirectory) {
    this.source = source;
    this.relative = FileNames.relative(sourceDirectory, source);
    this.output = outputDirectory.resolve(sourceDirectory.relativize(source));
    this.tag = FileNames.withExtension(output, ".tag");
    this.map = FileNames.withExtension(output, ".map");
  }

  /**
   * True when jmold must run: the output or its tag file is missing, or the source
   * or a file it included (as its tag file names them) is gone or newer than the
   * output by any amount. A second is too coarse: a header edited right after a
   * conversion would be missed.
   */
  boolean isStale() throws IOException {
    if (!Files.isRegularFile(output) || !Files.isRegularFile(tag)) return true;
    FileTime made = Files.getLastModifiedTime(output);
    if (isNewer(source, made)) return true;
    for (Path input : TagFile.inputs(tag)) {
      if (isNewer(input, made)) return true;
    }
    return false;
  }

  private static boolean isNewer(Path input, FileTime made) throws IOException {
    try {
      return Files.getLastModifiedTime(input).compareTo(made) > 0;
    } catch (NoSuchFileException gone) {
      return true;
    }
  }
}
