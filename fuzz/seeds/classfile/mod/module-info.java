// Seed for fuzz_classfile: a module (Module and Package constants).
module app.shapes {
  requires java.base;
  exports app.shapes;
  uses java.lang.Runnable;
}
