// JmoldTools.java: where jmold and jmold-tag are. The plugin runs the tools of the
// jmold it belongs with: those below jmoldHome when it is set, else the ones on
// PATH, else those of the prefix the plugin was installed from, which the install
// step writes into the plugin's jar.
package org.jmold.maven;

import java.io.File;
import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.List;
import org.apache.maven.plugin.MojoExecutionException;

final class JmoldTools {
  /** The resource the install step adds: the install prefix, UTF-8, one line. */
  static final String INSTALL_PREFIX = "/org/jmold/maven/install-prefix.txt";

  final Path jmold;
  final Path jmoldTag;

  private JmoldTools(Path jmold, Path jmoldTag) {
    this.jmold = jmold;
    this.jmoldTag = jmoldTag;
  }

  /**
   * Finds both tools in the folders to try (see folders()); fails naming the
   * folders tried when either is in none of them.
   */
  static JmoldTools find(File jmoldHome, String path) throws MojoExecutionException {
    List<Path> folders = folders(jmoldHome, path, installPrefix());
    return new JmoldTools(find("jmold", folders), find("jmold-tag", folders));
  }

  /**
   * jmoldHome/bin alone when jmoldHome is set (a wrong one must not be covered up
   * by another jmold); else every folder of path (PATH's form), then prefix/bin
   * when there is a prefix.
   */
  static List<Path> folders(File jmoldHome, String path, String prefix) {
    List<Path> folders = new ArrayList<>();
    if (jmoldHome != null) {
      folders.add(jmoldHome.toPath().resolve("bin"));
      return folders;
    }
    if (path != null) {
      for (String folder : path.split(File.pathSeparator, -1)) {
        folders.add(Paths.get(folder.isEmpty() ? "." : folder));
      }
    }
    if (prefix != null) folders.add(Paths.get(prefix, "bin"));
    return folders;
  }

  private static Path find(String tool, List<Path> folders) throws MojoExecutionException {
    for (Path folder : folders) {
      Path candidate = folder.resolve(tool);
      if (Files.isRegularFile(candidate) && Files.isExecutable(candidate)) return candidate;
    }
    throw new MojoExecutionException("cannot find " + tool + " in " + folders
        + ": set the plugin's jmoldHome to the prefix jmold was installed into, or put "
        + "its bin folder on PATH");
  }

  /** The prefix written by the install step, or null for a plugin never installed. */
  private static String installPrefix() {
    try (InputStream in = JmoldTools.class.getResourceAsStream(INSTALL_PREFIX)) {
      if (in == null) return null;
      String prefix = new String(in.readAllBytes(), StandardCharsets.UTF_8);
      if (prefix.endsWith("\n")) prefix = prefix.substring(0, prefix.length() - 1);
      return prefix.isEmpty() ? null : prefix;
    } catch (IOException unreadable) {
      return null;
    }
  }
}
