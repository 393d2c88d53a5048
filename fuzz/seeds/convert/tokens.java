int x1 = a_b+0x1F; 1_000 3.14
s = "a\"b" + 'c'; // note
x/*a*/y  	 z==3.14
ñºëO∂≈123abc
a*/b
p = "abc
def" + q;
/* one /* two */ still */ w
a /* x//y */ b
c */ d
u = "C:\\" + v;
end
t = "ï\" + 'É\';
/* it's */ '
*/
Å
Å