import { normaliseProvider, providerHue, providerInitials } from "../lib/providers";

/** A square tile with a provider's initials in its hue. */
export function ProviderBadge({ slug, size = 18 }: { slug: string | null | undefined; size?: number }) {
  const normal = normaliseProvider(slug);
  const hue = normal === "" ? 210 : providerHue(normal);
  const text = normal === "" ? "·" : providerInitials(normal);
  return (
    <span
      title={slug ?? undefined}
      style={{
        display: "inline-flex",
        alignItems: "center",
        justifyContent: "center",
        flexShrink: 0,
        width: size,
        height: size,
        borderRadius: Math.round(size * 0.28),
        fontSize: Math.round(size * 0.42),
        background: `hsl(${hue} 45% 26%)`,
        color: `hsl(${hue} 80% 82%)`,
        fontWeight: 700,
        lineHeight: 1,
        letterSpacing: "-0.02em",
        userSelect: "none",
      }}
    >
      {text}
    </span>
  );
}
