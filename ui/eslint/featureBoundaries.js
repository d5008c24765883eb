// A feature (src/features/<name>/) may import lib/, components/ and i18n/, never another feature:
// what two features share belongs in components/ or lib/.
import path from "node:path";

function featureOf(file) {
  const parts = path.normalize(file).split(path.sep);
  const at = parts.lastIndexOf("features");
  if (at < 1 || parts[at - 1] !== "src" || at + 2 >= parts.length) return null;
  return { root: parts.slice(0, at + 1).join(path.sep), name: parts[at + 1] };
}

export const featureBoundaries = {
  meta: {
    type: "problem",
    docs: { description: "forbid imports from one feature folder into another" },
    schema: [],
    messages: {
      crossFeature:
        "Feature '{{from}}' must not import from feature '{{to}}'; move what they share to components/ or lib/.",
    },
  },
  create(context) {
    const file = context.filename;
    const own = featureOf(file);
    if (!own) return {};
    const check = (node, source) => {
      if (typeof source !== "string" || !source.startsWith(".")) return;
      const target = path.resolve(path.dirname(file), source);
      const relative = path.relative(own.root, target);
      if (relative.startsWith("..") || path.isAbsolute(relative)) return;
      const to = relative.split(path.sep)[0];
      if (to && to !== own.name) context.report({ node, messageId: "crossFeature", data: { from: own.name, to } });
    };
    return {
      ImportDeclaration: (node) => check(node.source, node.source.value),
      ExportNamedDeclaration: (node) => node.source && check(node.source, node.source.value),
      ExportAllDeclaration: (node) => check(node.source, node.source.value),
      ImportExpression: (node) => node.source.type === "Literal" && check(node.source, node.source.value),
    };
  },
};
