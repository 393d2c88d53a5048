// State.java: the plugin's folder of files between builds (target/jmold): the
// switch file, the program's names file, the list file that jmold-tag trace and
// smap read, the javac wrapper, and what the outputs were last made with, so that
// a change of switches or of names converts every source again.
package org.jmold.maven;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.List;

final class State {
  private final Path folder;

  State(Path folder) throws IOException {
    this.folder = folder;
    Files.createDirectories(folder);
  }

  Path switches() { return folder.resolve("switches"); }
  Path names() { return folder.resolve("program.names"); }
  /** One OUTFILE<TAB>TAGFILE<TAB>MAPFILE a line, as jmold-tag trace --list reads it. */
  Path list() { return listIn(folder); }
  /** The list file of the state folder folder, which the goal smap reads. */
  static Path listIn(Path folder) { return folder.resolve("files.txt"); }
  Path javacWrapper() { return folder.resolve("javac"); }
  private Path options() { return folder.resolve("options"); }
  private Path namesUsed() { return folder.resolve("program.names.used"); }

  void writeSwitches(byte[] bytes) throws IOException {
    StateFiles.writeIfChanged(switches(), bytes);
  }

  /**
   * True when the outputs were made with other options, or with another names file
   * (withNames: the program has one): compared by its bytes, since a time stamp in
   * the same second as the outputs would say nothing. Going from one source to
   * several, or back, counts too.
   */
  boolean changedSince(String options, boolean withNames) throws IOException {
    byte[] last = StateFiles.read(options());
    if (!Arrays.equals(last, options.getBytes(StandardCharsets.UTF_8))) return true;
    byte[] names = withNames ? StateFiles.read(names()) : null;
    return !Arrays.equals(StateFiles.read(namesUsed()), names);
  }

  void writeList(List<Conversion> conversions) throws IOException {
    StringBuilder text = new StringBuilder();
    for (Conversion c : conversions) {
      text.append(c.output).append('\t').append(c.tag).append('\t').append(c.map).append('\n');
    }
    StateFiles.writeIfChanged(list(), text.toString().getBytes(FileNames.charset()));
  }

  /**
   * Notes what the outputs were made with. Called only once every source converted,
   * so that a failed build converts every source again the next time too.
   */
  void remember(String options, boolean withNames) throws IOException {
    StateFiles.writeIfChanged(options(), options.getBytes(StandardCharsets.UTF_8));
    byte[] names = withNames ? StateFiles.read(names()) : null;
    if (names != null) {
      StateFiles.writeIfChanged(namesUsed(), names);
    } else {
      Files.deleteIfExists(namesUsed());
    }
  }
}
