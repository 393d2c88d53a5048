// title.h: ƒvƒƒOƒ‰ƒ€‚Ì‘è–¼B
#define TITLE "“´ŒA‚Ì–`Œ¯"
