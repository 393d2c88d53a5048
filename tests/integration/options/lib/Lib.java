// Lib.java: a library of plain Java, compiled into a jar that only a classpath
// gives the program of src/.
package lib;

public class Lib {
	public static String name() {
		return "lib";
	}
}
