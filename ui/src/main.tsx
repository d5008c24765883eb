import "./index.css";
import { boot } from "./app/boot";

const root = document.getElementById("root");
if (!root) throw new Error("page shell has no #root element");
boot(root);
