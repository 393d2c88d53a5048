// WrapperAndFilesTest.java: the javac wrapper's text, the switch file's bytes, the
// state files written only when they change, and where the tools are looked for.
package org.jmold.maven;

import static org.junit.Assert.assertArrayEquals;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertTrue;
import static org.junit.Assert.fail;

import java.io.File;
import java.nio.charset.CharacterCodingException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.attribute.FileTime;
import java.util.Arrays;
import org.junit.Rule;
import org.junit.Test;
import org.junit.rules.TemporaryFolder;

public class WrapperAndFilesTest {
  @Rule public TemporaryFolder folder = new TemporaryFolder();

  @Test
  public void wrapperQuotesEveryPath() {
    assertEquals("'a b'", JavacWrapper.quote("a b"));
    assertEquals("'it'\\''s $HOME `x`'", JavacWrapper.quote("it's $HOME `x`"));
    String script = JavacWrapper.script(Paths.get("/p/bin/jmold-tag"),
        Paths.get("/my app/target/jmold/files.txt"), "/jdk/bin/javac");
    assertTrue(script, script.startsWith("#!/bin/sh\n"));
    assertTrue(script, script.endsWith("\nexec '/p/bin/jmold-tag' trace --list "
        + "'/my app/target/jmold/files.txt' -- '/jdk/bin/javac' \"$@\"\n"));
  }

  @Test
  public void switchFileIsShiftJis() throws Exception {
    // -dTITLE="冒険" as jmold reads it.
    byte[] want = {'-', 'r', '_', '\n', '-', 'd', 'T', '=', '"', (byte) 0x96, 0x60, (byte) 0x8C,
        (byte) 0xAF, '"', '\n'};
    assertArrayEquals(want, StateFiles.switchFile(Arrays.asList("-r_", "-dT=\"冒険\"")));
    try {
      StateFiles.switchFile(Arrays.asList("-dT=\"\uD83D\uDE00\""));
      fail("a character Shift-JIS lacks was passed on");
    } catch (CharacterCodingException expected) {
    }
  }

  @Test
  public void stateFileIsWrittenOnlyWhenItChanges() throws Exception {
    Path file = folder.getRoot().toPath().resolve("state/options");
    assertTrue(StateFiles.writeIfChanged(file, new byte[] {1, 2}));
    Files.setLastModifiedTime(file, FileTime.fromMillis(1000));
    assertFalse(StateFiles.writeIfChanged(file, new byte[] {1, 2}));
    assertEquals(FileTime.fromMillis(1000), Files.getLastModifiedTime(file));
    assertTrue(StateFiles.writeIfChanged(file, new byte[] {3}));
    assertArrayEquals(new byte[] {3}, Files.readAllBytes(file));
    assertEquals("no temporary file is left", 1, file.getParent().toFile().list().length);
  }

  @Test
  public void toolsAreLookedForInOrder() {
    String sep = File.pathSeparator;
    assertEquals("jmoldHome alone",
        Arrays.asList(Paths.get("/home/j/bin")),
        JmoldTools.folders(new File("/home/j"), "/usr/bin", "/opt/jmold"));
    assertEquals("PATH, an empty entry being the working folder, then the prefix",
        Arrays.asList(Paths.get("/a"), Paths.get("."), Paths.get("/opt/jmold/bin")),
        JmoldTools.folders(null, "/a" + sep, "/opt/jmold"));
    assertEquals("no PATH and a plugin never installed",
        Arrays.asList(), JmoldTools.folders(null, null, null));
  }
}
