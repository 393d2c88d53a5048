#pragma reserve a b
#pragma reserve_func run
#pragma reserve_var count
#pragma other stuff here
class $Game {
  int @score = 0, $lives;
  void $update (int @dt) { @score += @dt; $update(0); }
  int $–¼‘O;
  int $ 
  $
}
#pragma reserve