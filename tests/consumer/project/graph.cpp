// The host's own library named "graph", beside symbreak's graph folder.
int hostGraphVertices() {
  return 3;
}
