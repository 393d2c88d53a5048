// Lambdas and method references.
import java.util.List;
import java.util.function.BiFunction;
import java.util.stream.Collectors;

public class Lambdas {
  public static void main(String[] args) {
    BiFunction<Integer, Integer, Integer> add = (a, b) -> a + b;
    List<String> words = List.of("delta", "alpha", "charlie");
    String joined = words.stream().sorted().map(String::toUpperCase).collect(Collectors.joining(","));
    Runnable r = () -> System.out.println("run " + add.apply(2, 3));
    r.run();
    System.out.println(joined);
  }
}
