// tests/support/Messages.h: the tool's console messages as the tests expect them:
// printf formats of Shift-JIS bytes, the Japanese in a comment. They are written
// here on their own, not taken from the product's sources, so that a message
// changed there by mistake fails the tests that print it.
#ifndef JMOLD_TESTS_SUPPORT_MESSAGES_H
#define JMOLD_TESTS_SUPPORT_MESSAGES_H

class Messages {
 public:
  // The driver's: the run's input and its result.
  // "ファイルが開けません %s\n"
  static constexpr char kMsgCannotOpen[] =
      "\x83t\x83@\x83"
      "C\x83\x8B\x82\xAA\x8AJ\x82\xAF\x82\xDC\x82\xB9\x82\xF1 %s\n";
  // "変換に失敗しました\n"
  static constexpr char kMsgConvertFailed[] =
      "\x95\xCF\x8A\xB7\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD\n";
  // "保存できませんでした %s\n"
  static constexpr char kMsgCannotSave[] =
      "\x95\xDB\x91\xB6\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD %s\n";
  // "ファイル名に改行が含まれています %s\n"
  static constexpr char kMsgNameWithLineBreak[] =
      "\x83t\x83@\x83"
      "C\x83\x8B\x96\xBC\x82\xC9\x89\xFC\x8Ds\x82\xAA\x8A\xDC\x82\xDC\x82\xEA\x82\xC4\x82\xA2"
      "\x82\xDC\x82\xB7 %s\n";
  // "終了しました\n": the last line of a complete run.
  static constexpr char kMsgDone[] = "\x8FI\x97\xB9\x82\xB5\x82\xDC\x82\xB5\x82\xBD\n";
  // "変換時間": the elapsed-time line before it starts so.
  static constexpr char kTimeLinePrefix[] = "\x95\xCF\x8A\xB7\x8E\x9E\x8A\xD4";
  // "メモリが足りません\n"
  static constexpr char kMsgNoMemory[] =
      "\x83\x81\x83\x82\x83\x8A\x82\xAA\x91\xAB\x82\xE8\x82\xDC\x82\xB9\x82\xF1\n";
  // The command line's, before anything is read.
  // "引数が足りません。\n"
  static constexpr char kMsgTooFew[] =
      "\x88\xF8\x90\x94\x82\xAA\x91\xAB\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81"
      "B\n";
  // "不明なスイッチです %s\n"
  static constexpr char kMsgUnknownSwitch[] =
      "\x95s\x96\xBE\x82\xC8\x83X\x83"
      "C\x83"
      "b\x83`\x82\xC5\x82\xB7 %s\n";
  // "入力ファイルと同じです %s\n"
  static constexpr char kMsgSameAsInput[] =
      "\x93\xFC\x97\xCD\x83t\x83@\x83"
      "C\x83\x8B\x82\xC6\x93\xAF\x82\xB6\x82\xC5\x82\xB7 %s\n";
  // "出力ファイルが重複しています %s\n"
  static constexpr char kMsgDuplicateOutput[] =
      "\x8Fo\x97\xCD\x83t\x83@\x83"
      "C\x83\x8B\x82\xAA\x8F"
      "d\x95\xA1\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7 %s\n";
  // "名前ファイルが不正です %s :%d\n"
  static constexpr char kMsgBadNamesFile[] =
      "\x96\xBC\x91O\x83t\x83@\x83"
      "C\x83\x8B\x82\xAA\x95s\x90\xB3\x82\xC5\x82\xB7 %s :%d\n";

  // The engine's, naming the file and line of the fault (and, for an include, the
  // name as written).
  // "#define()文が不正です %s :%d\n"
  static constexpr char kMsgBadCall[] =
      "#define()\x95\xB6\x82\xAA\x95s\x90\xB3\x82\xC5\x82\xB7 %s :%d\n";
  // "#define()文が不正です(引数の数が一致しません) %s :%d\n"
  static constexpr char kMsgTooFewArgs[] =
      "#define()\x95\xB6\x82\xAA\x95s\x90\xB3\x82\xC5\x82\xB7"
      "(\x88\xF8\x90\x94\x82\xCC\x90\x94\x82\xAA\x88\xEA\x92v\x82\xB5\x82\xDC\x82\xB9\x82\xF1) %s "
      ":%d\n";
  // "#define()文が不正です(引数が一致しません) %s :%d\n"
  static constexpr char kMsgArgsMismatch[] =
      "#define()\x95\xB6\x82\xAA\x95s\x90\xB3\x82\xC5\x82\xB7"
      "(\x88\xF8\x90\x94\x82\xAA\x88\xEA\x92v\x82\xB5\x82\xDC\x82\xB9\x82\xF1) %s :%d\n";
  // "ファイルが開けません %s :%d  \"%s\"\n"
  static constexpr char kMsgIncludeOpen[] =
      "\x83t\x83@\x83"
      "C\x83\x8B\x82\xAA\x8AJ\x82\xAF\x82\xDC\x82\xB9\x82\xF1 %s :%d  \"%s\"\n";
  // "#includeのネストが深すぎます %s :%d  \"%s\"\n"
  static constexpr char kMsgIncludeDepth[] =
      "#include\x82\xCC\x83l\x83X\x83g\x82\xAA\x90[\x82\xB7\x82\xAC\x82\xDC\x82\xB7 %s :%d  "
      "\"%s\"\n";
  // "#includeが多すぎます %s :%d  \"%s\"\n"
  static constexpr char kMsgIncludeCount[] =
      "#include\x82\xAA\x91\xBD\x82\xB7\x82\xAC\x82\xDC\x82\xB7 %s :%d  \"%s\"\n";
  // "ファイル名に改行が含まれています %s :%d  \"%s\"\n"
  static constexpr char kMsgIncludeNameWithLineBreak[] =
      "\x83t\x83@\x83"
      "C\x83\x8B\x96\xBC\x82\xC9\x89\xFC\x8Ds\x82\xAA\x8A\xDC\x82\xDC\x82\xEA\x82\xC4\x82\xA2"
      "\x82\xDC\x82\xB7 %s :%d  \"%s\"\n";
  // "enum文が不正です %s :%d\n"
  static constexpr char kMsgBadEnum[] =
      "enum\x95\xB6\x82\xAA\x95s\x90\xB3\x82\xC5\x82\xB7 %s :%d\n";
  // "マクロの展開が多すぎます %s :%d\n"
  static constexpr char kMsgExpansionCount[] =
      "\x83}\x83N\x83\x8D\x82\xCC\x93W\x8AJ\x82\xAA\x91\xBD\x82\xB7\x82\xAC"
      "\x82\xDC\x82\xB7 %s :%d\n";
  // "名前ファイルにない名前です %s :%d  \"%s\"\n"
  static constexpr char kMsgNotInNamesFile[] =
      "\x96\xBC\x91O\x83t\x83@\x83"
      "C\x83\x8B\x82\xC9\x82\xC8\x82\xA2\x96\xBC\x91O\x82\xC5\x82\xB7 %s :%d  \"%s\"\n";
  // "予約された名前です %s :%d  \"%s\"\n"
  static constexpr char kMsgReservedName[] =
      "\x97\x5C\x96\xF1\x82\xB3\x82\xEA\x82\xBD\x96\xBC\x91O\x82\xC5\x82\xB7 %s :%d  \"%s\"\n";
  // "マクロの展開が大きすぎます %s :%d\n"
  static constexpr char kMsgExpansionSize[] =
      "\x83}\x83N\x83\x8D\x82\xCC\x93W\x8AJ\x82\xAA\x91\xE5\x82\xAB\x82\xB7\x82\xAC"
      "\x82\xDC\x82\xB7 %s :%d\n";
};

#endif  // JMOLD_TESTS_SUPPORT_MESSAGES_H
