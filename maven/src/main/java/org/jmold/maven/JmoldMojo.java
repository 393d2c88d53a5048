// JmoldMojo.java: what the goals convert and smap share: where the tools are, the
// skip switch, the project's classes and the plugin's state folder (target/jmold),
// where convert leaves the list file that smap reads.
package org.jmold.maven;

import java.io.File;
import java.nio.file.Path;
import org.apache.maven.plugin.AbstractMojo;
import org.apache.maven.plugin.MojoExecutionException;
import org.apache.maven.plugins.annotations.Parameter;

abstract class JmoldMojo extends AbstractMojo {
  /** The prefix jmold was installed into; else jmold from PATH, else the plugin's own. */
  @Parameter(property = "jmold.home")
  private File jmoldHome;

  /** Skips the goal. */
  @Parameter(property = "jmold.skip", defaultValue = "false")
  protected boolean skip;

  @Parameter(defaultValue = "${project.build.outputDirectory}", readonly = true)
  protected File classesDirectory;

  @Parameter(defaultValue = "${project.build.directory}/jmold", readonly = true)
  private File stateDirectory;

  /** jmold and jmold-tag; fails naming the folders tried. */
  protected JmoldTools tools() throws MojoExecutionException {
    return JmoldTools.find(jmoldHome, System.getenv("PATH"));
  }

  /** The state folder, absolute. */
  protected Path stateFolder() {
    return stateDirectory.toPath().toAbsolutePath();
  }
}
