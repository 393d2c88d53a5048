a
b
cd
e


f
/* open comment
