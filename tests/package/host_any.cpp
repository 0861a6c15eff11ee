// Host of a component that has no host file of its own: it only shows that
// the component is found and links.
int main() { return 0; }
