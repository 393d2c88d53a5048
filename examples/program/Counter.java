// Counter.java: a marked static field that the other two sources share.
package program;

public class Counter {
	static int $calls;

	static void $fail(String why) {
		throw new IllegalStateException(why);
	}
}
