// Main.java: prints what Util.$greet() returns and the counter that Util.java
// raises; with an argument it has Util throw.
package program;

public class Main {
	public static void main(String[] args) {
		System.out.println(Util.$greet());
		System.out.println(Counter.$calls);
		if (args.length > 0) {
			Util.$explode(args[0]);
		}
	}
}
