// Grouping by invariant, then canonical forms compared within each group;
// components alone in their group need no canonical form.
#include "engines/component_classes.hpp"

#include <algorithm>
#include <numeric>

#include "engines/engine_run.hpp"

namespace symbreak {
namespace {

struct CanonicalForm {
  std::vector<int32_t> labelling;  // local vertex -> canonical position
  std::vector<int32_t> colours;    // by canonical position
  std::vector<uint64_t> edges;     // (smaller, larger) canonical positions, sorted

  bool sameGraph(const CanonicalForm& other) const {
    return colours == other.colours && edges == other.edges;
  }
};

CanonicalForm canonicalFormOf(const Component& c) {
  const GraphView g = c.view();
  const int32_t n = g.vertexNum();
  CanonicalForm form;
  if (c.discrete()) {
    form.labelling.assign(g.colours.begin(), g.colours.end());
  } else {
    form.labelling = canonicalLabelling(g);
  }
  form.colours.resize(n);
  for (int32_t u = 0; u < n; ++u) form.colours[form.labelling[u]] = g.colours[u];
  for (int32_t u = 0; u < n; ++u) {
    for (int32_t w : g.neighboursOf(u)) {
      const uint32_t a = static_cast<uint32_t>(form.labelling[u]);
      const uint32_t b = static_cast<uint32_t>(form.labelling[w]);
      if (a < b) form.edges.push_back(static_cast<uint64_t>(a) << 32 | b);
    }
  }
  std::sort(form.edges.begin(), form.edges.end());
  return form;
}

// u -> the member's vertex at the representative's canonical position of u.
std::vector<int32_t> isomorphism(const CanonicalForm& representative, const CanonicalForm& member) {
  const size_t n = member.labelling.size();
  std::vector<int32_t> atPosition(n);
  for (size_t u = 0; u < n; ++u) atPosition[member.labelling[u]] = static_cast<int32_t>(u);
  std::vector<int32_t> map(n);
  for (size_t u = 0; u < n; ++u) map[u] = atPosition[representative.labelling[u]];
  return map;
}

}  // namespace

std::vector<ComponentClass> classifyComponents(const std::vector<Component>& components) {
  std::vector<size_t> order(components.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return components[a].invariant < components[b].invariant;
  });

  std::vector<ComponentClass> classes;
  for (size_t start = 0; start < order.size();) {
    size_t end = start + 1;
    while (end < order.size() &&
           components[order[end]].invariant == components[order[start]].invariant) {
      ++end;
    }
    if (end - start == 1) {
      classes.push_back({{order[start]}, {{}}});
      start = end;
      continue;
    }
    // Classes of this group, each with its representative's canonical form.
    const size_t firstClass = classes.size();
    std::vector<CanonicalForm> forms;
    for (size_t k = start; k < end; ++k) {
      const Component& c = components[order[k]];
      CanonicalForm form = canonicalFormOf(c);
      size_t found = forms.size();
      for (size_t i = 0; i < forms.size(); ++i) {
        const Component& rep = components[classes[firstClass + i].members[0]];
        if (rep.cells == c.cells && forms[i].sameGraph(form)) {
          found = i;
          break;
        }
      }
      if (found == forms.size()) {
        classes.push_back({{order[k]}, {{}}});
        forms.push_back(std::move(form));
      } else {
        ComponentClass& cls = classes[firstClass + found];
        cls.members.push_back(order[k]);
        cls.fromRepresentative.push_back(isomorphism(forms[found], form));
      }
    }
    start = end;
  }
  // In the order of the components (that is, of their smallest vertices),
  // so that what is reported follows the formula's numbering, not hashes.
  std::sort(classes.begin(), classes.end(), [](const ComponentClass& a, const ComponentClass& b) {
    return a.members[0] < b.members[0];
  });
  return classes;
}

}  // namespace symbreak
