// ConvertMojo.java: the goal "convert". Converts every .java file below the source
// folder with jmold into the same path below the output folder, which it adds to
// the project's sources, and has javac run through jmold-tag trace. Incremental as
// the other recipes are: only a source whose output is out of date converts again,
// and every source when the program's names or the switches change.
package org.jmold.maven;

import java.io.File;
import java.io.IOException;
import java.nio.charset.CharacterCodingException;
import java.nio.charset.Charset;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Properties;
import java.util.stream.Collectors;
import java.util.stream.Stream;
import org.apache.maven.model.Plugin;
import org.apache.maven.plugin.MojoExecutionException;
import org.apache.maven.plugin.MojoFailureException;
import org.apache.maven.plugins.annotations.LifecyclePhase;
import org.apache.maven.plugins.annotations.Mojo;
import org.apache.maven.plugins.annotations.Parameter;
import org.apache.maven.project.MavenProject;
import org.codehaus.plexus.util.xml.Xpp3Dom;

/** Converts the jmold sources of the project before they are compiled. */
@Mojo(name = "convert", defaultPhase = LifecyclePhase.GENERATE_SOURCES, threadSafe = true)
public class ConvertMojo extends JmoldMojo {
  /** The folder of the sources: every .java file below it is one (headers are not). */
  @Parameter(property = "jmold.sourceDirectory",
      defaultValue = "${project.basedir}/src/main/jmold")
  private File sourceDirectory;

  /**
   * Where the converted files go, each with its .tag and .map file beside it. The
   * folder belongs to the plugin: an output whose source is gone is deleted.
   */
  @Parameter(property = "jmold.outputDirectory",
      defaultValue = "${project.build.directory}/generated-sources/jmold")
  private File outputDirectory;

  /** Macros, each NAME or NAME=VALUE, as jmold -dNAME=VALUE. */
  @Parameter
  private List<String> defines;

  /**
   * Names jmold must not generate, as jmold -rNAME. The default, _, keeps the names
   * legal from Java 9 on; an empty list reserves nothing.
   */
  @Parameter
  private List<String> reserves;

  /**
   * Read current Java: jmold -j (annotations, Java enums, javadoc, text blocks as
   * Java has them).
   */
  @Parameter(property = "jmold.modern", defaultValue = "false")
  private boolean modern;

  /**
   * Run jmold-tag check on each source before it converts: a warning fails the
   * build.
   */
  @Parameter(property = "jmold.check", defaultValue = "false")
  private boolean check;

  /** Run javac through jmold-tag trace, so that its errors name the sources. */
  @Parameter(property = "jmold.traceJavac", defaultValue = "true")
  private boolean traceJavac;

  @Parameter(defaultValue = "${project}", readonly = true, required = true)
  private MavenProject project;

  @Override
  public void execute() throws MojoExecutionException, MojoFailureException {
    if (skip) return;
    Path sources = sourceDirectory.toPath().toAbsolutePath().normalize();
    if (!Files.isDirectory(sources)) {
      getLog().info("No jmold sources: " + sources + " is no folder");
      return;
    }
    Path outputs = outputDirectory.toPath().toAbsolutePath().normalize();
    // Outputs inside the sources would be converted again as sources, and sources
    // inside the outputs taken for outputs whose source is gone.
    if (outputs.startsWith(sources) || sources.startsWith(outputs)) {
      throw new MojoFailureException("the output folder " + outputs + " and the source folder "
          + sources + " overlap: each must lie outside the other");
    }
    try {
      convertAll(sources, outputs);
    } catch (CharacterCodingException e) {
      throw new MojoFailureException("a define or reserved name holds a character "
          + "Shift-JIS lacks, which jmold cannot read: " + switches());
    } catch (IOException e) {
      throw new MojoExecutionException(e.getMessage(), e);
    }
  }

  private void convertAll(Path sources, Path outputs)
      throws IOException, MojoExecutionException, MojoFailureException {
    State state = new State(stateFolder());
    JmoldTools tools = tools();
    List<Conversion> conversions = conversions(sources, outputs);
    removeOutputsOfGoneSources(sources, outputs);
    List<String> switches = switches();
    state.writeSwitches(StateFiles.switchFile(switches));
    // More than one source is one program, with one names file.
    Path names = conversions.size() > 1 ? state.names() : null;
    if (names != null) makeNames(tools, state, conversions);
    // The check is an option too: turned on, it checks every source.
    String options = String.join("\n", switches) + (check ? "\ncheck" : "");
    boolean all = state.changedSince(options, names != null);
    for (Conversion c : conversions) {
      if (all || c.isStale()) convert(tools, state, names, c);
    }
    state.writeList(conversions);
    state.remember(options, names != null);
    project.addCompileSourceRoot(outputs.toString());
    warnOfEncoding();
    if (traceJavac) compileThroughTrace(tools, state);
  }

  /**
   * The converted files are Shift-JIS, and javac reads them in the project's
   * encoding: another one would garble every Japanese text, or fail the compile.
   */
  private void warnOfEncoding() {
    String encoding = compilerEncoding();
    if (encoding != null && isShiftJis(encoding)) return;
    getLog().warn("The converted files are Shift-JIS, but javac reads them as "
        + (encoding != null ? encoding : "the platform's encoding")
        + ": set the property project.build.sourceEncoding to Shift_JIS");
  }

  /** The compiler plugin's encoding, as its configuration or the properties say. */
  private String compilerEncoding() {
    Plugin compiler = project.getPlugin("org.apache.maven.plugins:maven-compiler-plugin");
    Object configuration = compiler != null ? compiler.getConfiguration() : null;
    if (configuration instanceof Xpp3Dom) {
      Xpp3Dom encoding = ((Xpp3Dom) configuration).getChild("encoding");
      if (encoding != null && encoding.getValue() != null) return encoding.getValue();
    }
    Properties properties = project.getProperties();
    String encoding = properties.getProperty("project.build.sourceEncoding");
    return properties.getProperty("encoding", encoding);
  }

  private static boolean isShiftJis(String encoding) {
    try {
      String name = Charset.forName(encoding).name();
      return name.equals("Shift_JIS") || name.equals("windows-31j");
    } catch (IllegalArgumentException unknown) {
      return false;
    }
  }

  /** -j, -r and -d switches for jmold and jmold-tag, in that order. */
  private List<String> switches() {
    List<String> result = new ArrayList<>();
    if (modern) result.add("-j");
    for (String name : reserves != null ? reserves : Arrays.asList("_")) result.add("-r" + name);
    if (defines != null) {
      for (String define : defines) result.add("-d" + define);
    }
    return result;
  }

  private static List<Conversion> conversions(Path sources, Path outputs) throws IOException {
    try (Stream<Path> files = Files.walk(sources)) {
      return files.filter(f -> f.toString().endsWith(".java") && Files.isRegularFile(f))
          .sorted()
          .map(f -> new Conversion(sources, f, outputs))
          .collect(Collectors.toList());
    }
  }

  /**
   * Deletes each output whose source is gone, with its tag and map file, so that
   * javac does not compile a stale copy. Then the classes of the last build could
   * still stand in for it, as a clean build's could not: every class is deleted,
   * so that the compiler plugin compiles them all again.
   */
  private void removeOutputsOfGoneSources(Path sources, Path outputs) throws IOException {
    if (!Files.isDirectory(outputs)) return;
    List<Path> gone;
    try (Stream<Path> files = Files.walk(outputs)) {
      // Only a file with its tag file beside it is one jmold wrote; another one in
      // the output folder is the user's and stays.
      gone = files.filter(f -> f.toString().endsWith(".java") && Files.isRegularFile(f))
          .filter(f -> Files.isRegularFile(FileNames.withExtension(f, ".tag")))
          .filter(f -> !Files.exists(sources.resolve(outputs.relativize(f))))
          .collect(Collectors.toList());
    }
    for (Path output : gone) {
      getLog().info("Deleting " + FileNames.relative(outputs, output) + ", whose source is gone");
      Files.delete(output);
      Files.deleteIfExists(FileNames.withExtension(output, ".tag"));
      Files.deleteIfExists(FileNames.withExtension(output, ".map"));
    }
    if (!gone.isEmpty()) deleteClasses();
  }

  private void deleteClasses() throws IOException {
    Path classes = classesDirectory.toPath();
    if (!Files.isDirectory(classes)) return;
    List<Path> compiled;
    try (Stream<Path> files = Files.walk(classes)) {
      compiled = files.filter(f -> f.toString().endsWith(".class")).collect(Collectors.toList());
    }
    for (Path c : compiled) Files.deleteIfExists(c);
  }

  /** The program's names file from all sources, rewritten only when it changes. */
  private void makeNames(JmoldTools tools, State state, List<Conversion> conversions)
      throws MojoExecutionException, MojoFailureException {
    List<String> command = new ArrayList<>(Arrays.asList(tools.jmoldTag.toString(), "names",
        "--switches", state.switches().toString(), "-o", state.names().toString()));
    for (Conversion c : conversions) command.add(c.source.toString());
    ToolRun run = ToolRun.run(command);
    run.report(getLog());
    if (run.status != 0) {
      throw new MojoFailureException("jmold-tag names could not read the sources (status "
          + run.status + ")");
    }
  }

  private void convert(JmoldTools tools, State state, Path names, Conversion c)
      throws IOException, MojoExecutionException, MojoFailureException {
    getLog().info("Converting " + c.relative + " with jmold");
    if (check) check(tools, state, c);
    Files.createDirectories(c.output.getParent());
    List<String> command = new ArrayList<>(Arrays.asList(tools.jmoldTag.toString(), "run", "-q",
        "--switches", state.switches().toString(), "--", tools.jmold.toString()));
    if (names != null) command.add("-m" + names);
    command.addAll(Arrays.asList(c.source.toString(), c.output.toString(), c.tag.toString(),
        c.map.toString()));
    ToolRun run = ToolRun.run(command);
    run.report(getLog());
    if (run.status != 0) {
      throw new MojoFailureException("jmold could not convert " + c.relative + " (status "
          + run.status + ")");
    }
  }

  /** jmold-tag check on the source, with the same switches; a warning fails. */
  private void check(JmoldTools tools, State state, Conversion c)
      throws MojoExecutionException, MojoFailureException {
    ToolRun run = ToolRun.run(Arrays.asList(tools.jmoldTag.toString(), "check", "--error",
        "--switches", state.switches().toString(), c.source.toString()));
    run.report(getLog());
    if (run.status != 0) {
      throw new MojoFailureException("jmold-tag check warns of " + c.relative + " (status "
          + run.status + ")");
    }
  }

  /**
   * Points the compiler plugin at the wrapper that runs javac through jmold-tag
   * trace: it must fork to run another javac. A javac the project names for the
   * compiler plugin is the one the wrapper runs.
   */
  private void compileThroughTrace(JmoldTools tools, State state) throws IOException {
    Properties properties = project.getProperties();
    Path wrapper = state.javacWrapper();
    String javac = properties.getProperty("maven.compiler.executable");
    if (javac == null || javac.equals(wrapper.toString())) javac = defaultJavac();
    JavacWrapper.write(wrapper, JavacWrapper.script(tools.jmoldTag, state.list(), javac));
    properties.setProperty("maven.compiler.fork", "true");
    properties.setProperty("maven.compiler.executable", wrapper.toString());
  }

  /** The javac of the JDK Maven runs on, else javac from PATH. */
  private static String defaultJavac() {
    Path javac = Path.of(System.getProperty("java.home"), "bin", "javac");
    return Files.isExecutable(javac) ? javac.toString() : "javac";
  }
}
