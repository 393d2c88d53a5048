// ConversionTest.java: where a source's outputs go, and when a source must be
// converted again: the tag file names what the output was made from.
package org.jmold.maven;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertTrue;

import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.attribute.FileTime;
import java.util.Arrays;
import org.junit.Before;
import org.junit.Rule;
import org.junit.Test;
import org.junit.rules.TemporaryFolder;

public class ConversionTest {
  @Rule public TemporaryFolder folder = new TemporaryFolder();

  private Path src;
  private Conversion main;

  @Before
  public void makeProgram() throws Exception {
    src = folder.newFolder("src").toPath();
    Path out = folder.getRoot().toPath().resolve("out");
    Files.createDirectories(src.resolve("app/inc"));
    Files.createDirectories(out.resolve("app"));
    write(src.resolve("app/Main.java"), "", 100);
    write(src.resolve("app/inc/a.h"), "", 100);
    main = new Conversion(src, src.resolve("app/Main.java"), out);
    // As jmold writes it: CR LF, each file's first line without a number, a file
    // named again after an include.
    String s = src.resolve("app/Main.java").toString();
    String h = src.resolve("app/inc/a.h").toString();
    write(main.tag, s + "\t\r\n" + s + "\t:1\r\n" + h + "\t\r\n" + h + "\t:1\r\n" + s + "\t:3\r\n",
        200);
    write(main.output, "", 200);
  }

  private static void write(Path file, String text, long seconds) throws Exception {
    Files.write(file, text.getBytes(StandardCharsets.UTF_8));
    Files.setLastModifiedTime(file, FileTime.fromMillis(seconds * 1000));
  }

  @Test
  public void outputsKeepThePathBelowTheSourceFolder() {
    Path out = folder.getRoot().toPath().resolve("out");
    assertEquals("app/Main.java", main.relative);
    assertEquals(out.resolve("app/Main.java"), main.output);
    assertEquals(out.resolve("app/Main.tag"), main.tag);
    assertEquals(out.resolve("app/Main.map"), main.map);
  }

  @Test
  public void tagFileNamesEachFileOnceInOrder() throws Exception {
    assertEquals(Arrays.asList(src.resolve("app/Main.java"), src.resolve("app/inc/a.h")),
        TagFile.inputs(main.tag));
  }

  @Test
  public void freshUntilAnInputIsNewerOrGone() throws Exception {
    assertFalse(main.isStale());
    // Newer by a millisecond is newer.
    Files.setLastModifiedTime(src.resolve("app/inc/a.h"), FileTime.fromMillis(200001));
    assertTrue("a header newer than the output", main.isStale());
    Files.delete(src.resolve("app/inc/a.h"));
    assertTrue("a header that is gone", main.isStale());
    write(src.resolve("app/inc/a.h"), "", 100);
    Files.setLastModifiedTime(main.source, FileTime.fromMillis(300000));
    assertTrue("a source newer than the output", main.isStale());
    Files.setLastModifiedTime(main.source, FileTime.fromMillis(100000));
    Files.delete(main.tag);
    assertTrue("no tag file", main.isStale());
  }
}
