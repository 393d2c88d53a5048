// SmapMojo.java: the goal "smap". Gives every class compiled from a converted file
// the source map (JSR-45) of that file, through jmold-tag smap --install, so that
// debuggers stop at, list and step through the jmold sources and headers. A class
// is written only when its map changes; other classes stay as they are.
package org.jmold.maven;

import java.io.File;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import org.apache.maven.plugin.AbstractMojo;
import org.apache.maven.plugin.MojoExecutionException;
import org.apache.maven.plugins.annotations.LifecyclePhase;
import org.apache.maven.plugins.annotations.Mojo;
import org.apache.maven.plugins.annotations.Parameter;

/** Gives the classes compiled from the jmold sources their source maps. */
@Mojo(name = "smap", defaultPhase = LifecyclePhase.PROCESS_CLASSES, threadSafe = true)
public class SmapMojo extends AbstractMojo {
  /** The prefix jmold was installed into; else jmold from PATH, else the plugin's own. */
  @Parameter(property = "jmold.home")
  private File jmoldHome;

  @Parameter(property = "jmold.skip", defaultValue = "false")
  private boolean skip;

  @Parameter(defaultValue = "${project.build.outputDirectory}", readonly = true)
  private File classesDirectory;

  @Parameter(defaultValue = "${project.build.directory}/jmold", readonly = true)
  private File stateDirectory;

  @Override
  public void execute() throws MojoExecutionException {
    if (skip) return;
    Path list = stateDirectory.toPath().resolve("files.txt");
    Path classes = classesDirectory.toPath();
    // The list is made by the goal convert; without it nothing was converted.
    if (!Files.isRegularFile(list) || !Files.isDirectory(classes)) return;
    JmoldTools tools = JmoldTools.find(jmoldHome, System.getenv("PATH"));
    ToolRun run = ToolRun.run(Arrays.asList(tools.jmoldTag.toString(), "smap", "--install",
        classes.toString(), "--list", list.toString()));
    run.report(getLog());
    if (run.status != 0) {
      throw new MojoExecutionException("jmold-tag smap could not give the classes their "
          + "source maps (status " + run.status + ")");
    }
  }
}
