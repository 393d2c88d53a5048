enum { A, B
