// StateFiles.java: the files the plugin keeps between builds, below the state
// folder (target/jmold), and how they are written: whole or not at all, and only
// when their bytes change, so a build that changes nothing changes no file.
package org.jmold.maven;

import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.CharBuffer;
import java.nio.charset.CharacterCodingException;
import java.nio.charset.Charset;
import java.nio.charset.CharsetEncoder;
import java.nio.charset.CodingErrorAction;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.util.Arrays;
import java.util.List;

final class StateFiles {
  private StateFiles() {}

  /**
   * The switch file that jmold-tag run and names read (--switches): one switch a
   * line in Shift-JIS, the bytes jmold takes a -d value as. Passed as arguments,
   * the switches would reach jmold in the characters of the JVM's locale. Throws
   * for a character Shift-JIS lacks, which would reach the program as another.
   */
  static byte[] switchFile(List<String> switches) throws CharacterCodingException {
    CharsetEncoder sjis = Charset.forName("Shift_JIS").newEncoder()
        .onMalformedInput(CodingErrorAction.REPORT)
        .onUnmappableCharacter(CodingErrorAction.REPORT);
    StringBuilder text = new StringBuilder();
    for (String s : switches) text.append(s).append('\n');
    ByteBuffer bytes = sjis.encode(CharBuffer.wrap(text));
    return Arrays.copyOf(bytes.array(), bytes.limit());
  }

  /** The bytes of a file, or null when there is none. */
  static byte[] read(Path file) throws IOException {
    try {
      return Files.readAllBytes(file);
    } catch (NoSuchFileException none) {
      return null;
    }
  }

  /**
   * Writes bytes to file unless it holds them already: into a temporary file beside
   * it that then replaces it, so a reader never sees half a file. Returns true when
   * it wrote.
   */
  static boolean writeIfChanged(Path file, byte[] bytes) throws IOException {
    if (Arrays.equals(read(file), bytes)) return false;
    Files.createDirectories(file.getParent());
    Path temporary = Files.createTempFile(file.getParent(), ".jmold-", ".tmp");
    try {
      Files.write(temporary, bytes);
      Files.move(temporary, file, StandardCopyOption.REPLACE_EXISTING,
          StandardCopyOption.ATOMIC_MOVE);
    } finally {
      Files.deleteIfExists(temporary);
    }
    return true;
  }
}
