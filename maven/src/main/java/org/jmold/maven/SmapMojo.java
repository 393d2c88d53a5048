// SmapMojo.java: the goal "smap". Gives every class compiled from a converted file
// the source map (JSR-45) of that file, through jmold-tag smap --install, so that
// debuggers stop at, list and step through the jmold sources and headers. A class
// is written only when its map changes; other classes stay as they are.
package org.jmold.maven;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import org.apache.maven.plugin.MojoExecutionException;
import org.apache.maven.plugins.annotations.LifecyclePhase;
import org.apache.maven.plugins.annotations.Mojo;

/** Gives the classes compiled from the jmold sources their source maps. */
@Mojo(name = "smap", defaultPhase = LifecyclePhase.PROCESS_CLASSES, threadSafe = true)
public class SmapMojo extends JmoldMojo {
  @Override
  public void execute() throws MojoExecutionException {
    if (skip) return;
    Path list = State.listIn(stateFolder());
    Path classes = classesDirectory.toPath();
    // The list is made by the goal convert; without it nothing was converted.
    if (!Files.isRegularFile(list) || !Files.isDirectory(classes)) return;
    JmoldTools tools = tools();
    ToolRun run = ToolRun.run(Arrays.asList(tools.jmoldTag.toString(), "smap", "--install",
        classes.toString(), "--list", list.toString()));
    run.report(getLog());
    if (run.status != 0) {
      throw new MojoExecutionException("jmold-tag smap could not give the classes their "
          + "source maps (status " + run.status + ")");
    }
  }
}
