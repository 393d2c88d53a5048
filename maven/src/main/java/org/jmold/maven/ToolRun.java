// ToolRun.java: runs jmold-tag and collects what it prints. jmold-tag prints its
// own messages and jmold's, converted, in UTF-8, the form build logs take.
package org.jmold.maven;

import java.io.BufferedReader;
import java.io.IOException;
import java.io.InputStreamReader;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;
import org.apache.maven.plugin.MojoExecutionException;
import org.apache.maven.plugin.logging.Log;

final class ToolRun {
  /** The exit status of the command. */
  final int status;
  /** Its standard output and error, line by line, in the order it printed them. */
  final List<String> lines;

  private ToolRun(int status, List<String> lines) {
    this.status = status;
    this.lines = lines;
  }

  /** Logs the lines: as errors when the command failed, else as what it had to say. */
  void report(Log log) {
    for (String line : lines) {
      if (status != 0) {
        log.error(line);
      } else {
        log.info(line);
      }
    }
  }

  /** Runs the command (its first word the program) with no input and waits for it. */
  static ToolRun run(List<String> command) throws MojoExecutionException {
    ProcessBuilder builder = new ProcessBuilder(command);
    builder.redirectErrorStream(true);
    builder.redirectInput(ProcessBuilder.Redirect.from(new java.io.File("/dev/null")));
    List<String> lines = new ArrayList<>();
    try {
      Process process = builder.start();
      try (BufferedReader out = new BufferedReader(
               new InputStreamReader(process.getInputStream(), StandardCharsets.UTF_8))) {
        for (String line; (line = out.readLine()) != null;) lines.add(line);
      }
      return new ToolRun(process.waitFor(), lines);
    } catch (IOException e) {
      throw new MojoExecutionException("cannot run " + command.get(0) + ": " + e.getMessage(), e);
    } catch (InterruptedException e) {
      Thread.currentThread().interrupt();
      throw new MojoExecutionException("interrupted while running " + command.get(0), e);
    }
  }
}
