import { useParams } from "react-router";
import { BudgetRequestScreen } from "./BudgetRequestScreen";

/** The request of the address; another request starts a fresh screen. */
export function BudgetRequestPage() {
  const { id = "" } = useParams();
  return <BudgetRequestScreen key={id} id={id} />;
}
