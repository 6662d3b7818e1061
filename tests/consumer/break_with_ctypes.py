"""The C interface from Python's ctypes, loaded from the installed
libsymbreak.so: reads a formula, breaks it, and prints the group's order
and the clauses added (with their 0s) as one line.
    python3 break_with_ctypes.py LIBSYMBREAK.so FILE.cnf
"""
import ctypes
import sys

lib = ctypes.CDLL(sys.argv[1])
error = ctypes.c_char_p()
lib.symbreak_read.restype = ctypes.c_void_p
lib.symbreak_read.argtypes = [ctypes.c_char_p, ctypes.POINTER(ctypes.c_char_p)]
lib.symbreak_break.restype = ctypes.c_void_p
lib.symbreak_break.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.POINTER(ctypes.c_char_p)]
lib.symbreak_clause_count.restype = ctypes.c_size_t
lib.symbreak_clause_count.argtypes = [ctypes.c_void_p]
lib.symbreak_clause.restype = ctypes.POINTER(ctypes.c_int32)
lib.symbreak_clause.argtypes = [ctypes.c_void_p, ctypes.c_size_t, ctypes.POINTER(ctypes.c_size_t)]
lib.symbreak_group_size.restype = ctypes.c_char_p
lib.symbreak_group_size.argtypes = [ctypes.c_void_p]
lib.symbreak_free_breaking.argtypes = [ctypes.c_void_p]
lib.symbreak_free_cnf.argtypes = [ctypes.c_void_p]

cnf = lib.symbreak_read(sys.argv[2].encode(), ctypes.byref(error))
if not cnf:
    sys.exit("read: " + error.value.decode())
b = lib.symbreak_break(cnf, None, ctypes.byref(error))
if not b:
    sys.exit("break: " + error.value.decode())
literals = []
size = ctypes.c_size_t()
for i in range(lib.symbreak_clause_count(b)):
    clause = lib.symbreak_clause(b, i, ctypes.byref(size))
    literals += [clause[j] for j in range(size.value)] + [0]
print("group", lib.symbreak_group_size(b).decode(), "clauses", " ".join(map(str, literals)))
lib.symbreak_free_breaking(b)
lib.symbreak_free_cnf(cnf)
