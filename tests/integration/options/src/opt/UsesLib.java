// UsesLib.java: calls a class of a library jar, which only the classpath gives;
// its raw List gives a rawtypes warning with -Xlint.
#pragma reserve _
package opt;

public class UsesLib {
	public static void main(String[] args) {
		java.util.List @names = new java.util.ArrayList();
		@names.add(lib.Lib.name());
		System.out.println(@names.get(0));
	}
}
